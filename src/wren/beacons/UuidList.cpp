/*
 * Upper-cases texts both on insert and on lookup, so spellings that differ only in case meet in
 * one set element.
 */
#include "wren/beacons/UuidList.h"

#include "wren/helpers/TextHelpers.h"

namespace algorithm::beacons {

void UuidList::insert(const std::string &uuid) { uuids_.insert(helpers::StringToUpper(uuid)); }

bool UuidList::find(const std::string &uuid) const { return uuids_.count(helpers::StringToUpper(uuid)) != 0; }

} // namespace algorithm::beacons
