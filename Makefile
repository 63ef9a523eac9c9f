# Wraps CMake. `make run` starts the viewer on the shipped data; `make test`
# builds and runs every test, then again under the sanitizers.
BUILD ?= build
SANITIZED_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

.PHONY: all deps build run test test-plain test-sanitize bench fuzz install clean web web-test-deps serve

all: build

deps:
	@sh tools/deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The viewer runs in the folder that holds its data file, as it does in the package.
run: build
	cd $(BUILD)/bin && ./tiempora

test: test-plain test-sanitize

test-plain: build web web-test-deps
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake -S . -B $(SANITIZED_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZED_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SANITIZED_BUILD) --output-on-failure -j $(JOBS)

bench: build
	@sh tools/deps.sh less
	$(BUILD)/bin/bench
	@$(MAKE) --no-print-directory web web-test-deps && node web/bench.js $(BUILD)/web

fuzz:
	@sh tools/deps.sh clang libclang-rt-14-dev
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	sh fuzz/run.sh $(FUZZ_BUILD)/bin $(FUZZ_SECONDS)

# Installs the package as one folder, as DESTDIR$(PREFIX)/share/tiempora, with
# a launcher in DESTDIR$(PREFIX)/bin.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The package for a web browser, as one static folder, $(BUILD)/web, built
# with Debian's emscripten (web/wasm); `make serve` serves it on 127.0.0.1.
WEB_BUILD ?= $(BUILD)/web-build
export NODE_PATH ?= /usr/share/nodejs
web: build
	@sh tools/deps.sh emscripten console-data
	@cmake --build $(BUILD) -j $(JOBS) --target screen_font tiempora_data
	@emcmake cmake -S web/wasm -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DNATIVE_BUILD=$(abspath $(BUILD)) >/dev/null
	@cmake --build $(WEB_BUILD) -j $(JOBS)

# The browser tests' chromium, and puppeteer-core from web/package-lock.json.
web-test-deps:
	@sh tools/deps.sh chromium
	@[ -d web/node_modules ] || (cd web && npm ci --no-audit --no-fund)

WEB_PORT ?= 8437
serve: web
	node web/serve.js $(BUILD)/web $(WEB_PORT)

clean:
	rm -rf $(BUILD) $(SANITIZED_BUILD) $(FUZZ_BUILD)
