#pragma once

#include <ostream>
#include <vector>

#include "PlaybackRun.h"
#include "wren-accuracy/WalkMetrics.h"
#include "wren-accuracy/WalkTrack.h"

namespace lxsdkdemo {

// The app's locations on the walk's clock: a location that arrived `s` seconds after the playback
// started is what the app showed at the walk's moment `s` seconds after its first truth row, where
// the recording starts. As blue-dot rows, valid, without a floor level.
std::vector<accuracy::BlueDot> locationsOnTheWalk(const PlaybackRunResult &run,
                                                  const std::vector<accuracy::TruthSample> &truth);

// One line per location (its walk time, where and on which floor it put the user, its accuracy, its
// error against the truth in force then), then the walk's figures; answers the figures.
accuracy::WalkMetrics reportWalk(const std::vector<accuracy::BlueDot> &dots,
                                 const std::vector<accuracy::TruthSample> &truth, std::ostream &out);

} // namespace lxsdkdemo
