# Cuttlebox — set-up and build entry points.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build test run bench history clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j 2

run: build
	@bash scripts/run.sh $(BUILD)/cuttlebox

bench: build
	@bash scripts/run-benchmarks.sh $(BUILD)

# A generated history for trying scale by hand: make history N=1000000 DIR=/tmp/h
N   ?= 100000
DIR ?= $(BUILD)/history
history: build
	@$(BUILD)/bench/cb_history $(N) $(DIR)

clean:
	rm -rf $(BUILD)
