# Wraps CMake. `make run` starts the package's menu program beside the
# programs; `make test` builds and runs every test, then again under the
# sanitizers.
BUILD ?= build
SANITIZED_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
DEB_BUILD ?= build-deb
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
# The Windows console package, $(BUILD)/windows, cross-compiled with mingw-w64:
# make windows builds it and make test tests it under wine (WINDOWS=OFF leaves
# it out there); the other targets leave it out, and its packages uninstalled,
# unless WINDOWS=ON.
WINDOWS_DEFAULT = OFF
test test-plain windows: WINDOWS_DEFAULT = ON
WINDOWS ?= $(WINDOWS_DEFAULT)
WINDOWS_PACKAGES = g++-mingw-w64-x86-64 wine wine64 msitools wixl

.PHONY: all deps configure build run test test-plain test-sanitize bench bench-record fuzz install deb windows clean

# CMake's own make runs below this one: no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

all: build

deps:
	@sh tools/deps.sh $(if $(filter ON,$(WINDOWS)),$(WINDOWS_PACKAGES))

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWINDOWS=$(WINDOWS) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# build/windows: tiempora.exe, pager.exe, ardel.exe, tiempora-dta.exe,
# tiempora.dta, sample.txt, README.txt, tiempora-windows.zip and tiempora.msi.
windows: configure
	@cmake --build $(BUILD) -j $(JOBS) --target windows_package

# The package's menu program, ardel.exe in build/bin beside the programs, their
# data and the sample text: every hand-off comes back to it. Only those are
# built, not the tests.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target programs
	@$(BUILD)/bin/ardel.exe

test: test-plain test-sanitize

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake -S . -B $(SANITIZED_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZED_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SANITIZED_BUILD) --output-on-failure -j $(JOBS)

# Results go to $(BUILD)/bench/; bench-record then keeps them as the tracked
# record, bench/results.md and web/bench_results.md.
bench: build
	@sh tools/deps.sh less valgrind
	$(BUILD)/bench/bench

bench-record: bench
	cp $(BUILD)/bench/results.md bench/results.md
	cp $(BUILD)/bench/web_results.md web/bench_results.md

fuzz:
	@sh tools/deps.sh clang libclang-rt-dev
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DFUZZ=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	sh fuzz/run.sh $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

# Installs the package as one folder, as DESTDIR$(PREFIX)/lib/tiempora, with
# the launcher and tiempora-dta in DESTDIR$(PREFIX)/bin and the manual pages.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package, in $(DEB_BUILD)/: programs that link the system's
# libraries, built with Debian's hardening flags, checked by lintian.
DEB_FLAG = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
deb:
	@sh tools/deps.sh lintian
	@cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSYSTEM_LIBRARIES=ON \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAG) CPPFLAGS) $$($(DEB_FLAG) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAG) LDFLAGS)" $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(DEB_BUILD) -j $(JOBS) --target programs
	sh packaging/make-deb.sh $(DEB_BUILD) $(DEB_BUILD)
	lintian --fail-on error $(DEB_BUILD)/tiempora_*.deb

clean:
	rm -rf $(BUILD) $(SANITIZED_BUILD) $(FUZZ_BUILD) $(DEB_BUILD)

# The package for a web browser: make web, make serve.
include web/web.mk
