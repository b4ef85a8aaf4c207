/*
 * Turns a sample's seconds into the time text that starts its file row.
 */
#include "lxlocation/managed/recording/LXRecordedData.h"

#include "lxlocation/managed/recording/LXRecordingRows.h"

namespace lxlocation {

std::string LXRecordedData::formattedTimeSinceStart() const { return recording::timeText(timeSinceStart_); }

} // namespace lxlocation
