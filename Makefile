# Cuttlebox — set-up and build entry points.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build test run bench history install uninstall deb clean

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

# Installs under PREFIX (and DESTDIR, when given); the list of what went
# where is kept for uninstall.
PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" bash scripts/install.sh $(BUILD) "$(PREFIX)"

uninstall:
	@bash scripts/uninstall.sh $(BUILD)/installed-files.txt

# The Debian package, cuttlebox_<version>_amd64.deb, in this folder.
deb: build
	@rm -rf $(BUILD)/package cuttlebox_*_*.deb
	@cd $(BUILD) && cpack -G DEB -B package >/dev/null
	@cp $(BUILD)/package/cuttlebox_*.deb .
	@ls cuttlebox_*.deb

clean:
	rm -rf $(BUILD)
