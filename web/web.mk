# The package for a web browser, included by the Makefile: `make web` builds
# it as one static folder, $(BUILD)/web, with Debian's emscripten (web/wasm);
# `make serve` serves it on 127.0.0.1. make test runs the browser tests on it
# and make bench measures it, in Debian's chromium.
.PHONY: web web-test-deps web-bench serve

WEB_BUILD ?= $(BUILD)/web-build
WEB_PORT ?= 8437
# Debian's emscripten runs on node with the modules of Debian's nodejs.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs

web: build
	@sh tools/deps.sh emscripten console-data
	@cmake --build $(BUILD) -j $(JOBS) --target screen_font web_icons tiempora_data
	@$(EMSCRIPTEN_ENV) emcmake cmake -S web/wasm -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DNATIVE_BUILD=$(abspath $(BUILD)) >/dev/null
	@$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The browser tests' chromium, and puppeteer-core from web/package-lock.json.
web-test-deps:
	@sh tools/deps.sh chromium
	@[ -d web/node_modules ] || (cd web && npm ci --no-audit --no-fund)

serve: web
	@node web/serve.js $(BUILD)/web $(WEB_PORT)

test-plain: web web-test-deps

bench: web-bench
web-bench: web web-test-deps
	@mkdir -p $(BUILD)/bench
	node web/bench.js $(BUILD)/web $(BUILD)/bench/web_results.md
