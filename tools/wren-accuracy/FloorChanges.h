#pragma once

#include <vector>

#include "wren-accuracy/WalkTrack.h"

namespace accuracy {

// How far apart a floor change of the blue dot and one of the user may lie and still be the same
// change: the engine switches floor only after its vote has settled, and a dot may also switch a
// little early while the user is on the stairs.
inline constexpr double FLOOR_CHANGE_WINDOW_SECONDS = 15.0;

// The blue dot's floor changes that the user did not make. A floor change is a valid dot whose floor
// differs from the previous valid dot's. It is right when the user is on the new floor at that time
// (a change with the user, or back to the user's floor after a wrong one), or when the user changes
// to that floor within the window (early or late); each change of the user's excuses at most one dot
// change that way, so a dot that bounces between floors around the stairs counts each bounce away.
// Every other change is false.
int countFalseFloorChanges(const std::vector<TruthSample> &truth, const std::vector<BlueDot> &dots,
                           double windowSeconds = FLOOR_CHANGE_WINDOW_SECONDS);

} // namespace accuracy
