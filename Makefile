# make test   installs what is missing, builds and runs every test (PRESET=default|ci|sanitize)
# make bench  builds and runs the benchmark programs
# make fuzz   builds the libFuzzer programs (clang) and fuzzes each for FUZZ_SECONDS (only those named in
#             FUZZ_TARGETS, when given)
# make format runs clang-format over the sources
# make accuracy  simulates, replays and measures 20 walks; the report and maps go to build/accuracy/
# make demo  replays the example walk under examples/demo and prints its figures, then plays the same
#            walk through the SDK (loopback bundle service, sensor playback) and prints its locations
PRESET ?= default
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=

.PHONY: deps configure build test bench fuzz format clean accuracy demo

deps:
	./scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

test: build
	ctest --preset $(PRESET)

bench: deps
	cmake --preset default
	cmake --build --preset default
	@for b in build/default/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

accuracy: deps
	./scripts/accuracy

demo: deps
	./scripts/accuracy --demo

fuzz: deps
	./scripts/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
