# Entry points: `make run`, `make test`, `make bench`.
MAKEFLAGS += --no-print-directory
PRESET ?= default
JOBS ?= $(shell nproc)
BUILD_DIR := build

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/bin/kitab run

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: build
	@scripts/run-bench.sh $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR)
