#include "wren/wren.h"

int main() {
  const algorithm::graph::IndoorLocation here(52.52, 13.40, 1, 0, algorithm::settings::Corvo);
  return here.isValid() && algorithm::helpers::doubletime() > 0 ? 0 : 1;
}
