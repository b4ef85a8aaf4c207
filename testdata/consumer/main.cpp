/*
 * Calls both libraries from one small program and turns the answers into an exit status: 0 when
 * every check holds, 1 otherwise.
 */
#include "lxlocation/foundation/Value.h"
#include "lxlocation/platform/CLLocation.h"
#include "wren/wren.h"

int main() {
  const algorithm::graph::IndoorLocation here(52.52, 13.40, 1, 0, algorithm::settings::Corvo);
  const lxlocation::Value answer = lxlocation::Value::parse(R"({"data": {"floor": "3"}})");
  // The floor is stored as the text "3", so the check below also covers integerValue's conversion
  // from text.
  const auto *floor = lxlocation::valueForKeyPath(answer, "data.floor");
  const bool sdk = floor != nullptr && lxlocation::integerValue(*floor) == 3 &&
                   lxlocation::CLLocationCoordinate2DIsValid(lxlocation::CLLocationCoordinate2DMake(52.52, 13.40));
  return here.isValid() && algorithm::helpers::doubletime() > 0 && sdk ? 0 : 1;
}
