#include "wren/wren.h"

int main() { return algorithm::helpers::doubletime() > 0 ? 0 : 1; }
