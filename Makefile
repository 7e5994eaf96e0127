# The README's two commands: `make run` starts the editor, `make test` runs every test.
# Both install what they need first (scripts/setup.sh is idempotent).
BUILD ?= build
JOBS ?= 2
ARGS ?=

.PHONY: all setup ui build run test test-host test-unit test-e2e bench install clean fuzz package test-package

all: build

setup:
	bash scripts/setup.sh

ui: setup
	npm run build

build: ui
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

run: build
	bash scripts/run.sh $(BUILD)/marlune $(ARGS)

test: build
	bash scripts/test.sh $(BUILD)

test-host: build
	bash scripts/with-session.sh ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

test-unit: setup
	npx vitest run

test-e2e: build
	MARLUNE_BINARY=$(BUILD)/marlune bash scripts/with-session.sh npx vitest run -c vitest.e2e.config.ts

bench: build
	bash scripts/bench.sh $(BUILD)

install: build
	cmake --install $(BUILD)
	-update-desktop-database -q
	-gtk-update-icon-cache -q -t /usr/local/share/icons/hicolor

# The Debian package and the self-contained package (a single executable file that offers
# in-app updates), in $(BUILD)/package.
package: build
	bash scripts/package-deb.sh $(BUILD) $(BUILD)/package
	bash scripts/package-run.sh $(BUILD) $(BUILD)/package

# Installs the Debian package into a fresh root with dpkg and starts both packages on a file.
test-package: package
	bash scripts/with-session.sh bash scripts/test-package.sh $(BUILD)/package/marlune_*.deb $(BUILD)/package/Marlune-*.run

clean:
	rm -rf $(BUILD) ui/dist

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz: ui
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DMARLUNE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j$(JOBS) $$(cd host && ls */*_fuzz.cpp | sed 's|.*/||; s|\.cpp$$||' | sed 's/^/--target /')
	bash scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)
