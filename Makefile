# Entry points: `make run`, `make test`, `make bench`.
MAKEFLAGS += --no-print-directory
PRESET ?= default
JOBS ?= $(shell nproc)
BUILD_DIR := build

.PHONY: all deps configure build run test test-asan fuzz bench clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# In a window at the intro when there is a display; else the default tour headless, its
# pictures and sound left in build/run/.
run: build
	@$(BUILD_DIR)/bin/kitab play --fallback $(BUILD_DIR)/run

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/.
test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS (default 60), all at once, from the shipped content;
# fails on a crash, a leak or a time-out, printing the input that caused it (kept in
# build-fuzz/fuzz/<target>/).
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps.sh --fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	@scripts/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)

bench: build
	@scripts/run-bench.sh $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR) build-asan build-fuzz
