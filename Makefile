# make run: set up, build and start the editor; make test: set up, build and run every test.
# The builds are the presets of CMakePresets.json: release (run), default and sanitize (test).
CMAKE_EXTRA ?=

.PHONY: deps deps-run build build-release run test test-asan bench screenshots clean

deps-run:
	@bash scripts/install-deps run

deps:
	@bash scripts/install-deps all

# Only what running needs: no GoogleTest, JDK or Xvfb, and only the program is built.
build-release: deps-run
	cmake --preset release $(CMAKE_EXTRA)
	cmake --build --preset release

run: build-release
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display here. Start the editor under a virtual one:"; \
	  echo "  xvfb-run -s '-screen 0 1280x1024x24' build-release/app/kestrom"; \
	  exit 1; \
	fi
	build-release/app/kestrom

build: deps
	cmake --preset default $(CMAKE_EXTRA)
	cmake --build --preset default

test: build
	ctest --preset default
	$(MAKE) --no-print-directory test-asan

# Every suite once more under AddressSanitizer and UBSan.
test-asan: deps
	cmake --preset sanitize $(CMAKE_EXTRA)
	cmake --build --preset sanitize
	ctest --preset sanitize

# Each view path on four offscreen screens, then the import and the generation (bench/README.md).
BENCH_SCREENS ?= 1024x768 1920x1080 2560x1440 3840x2160

bench: build
	@for s in $(BENCH_SCREENS); do build/bench/views_bench --screen=$$s; done
	@build/bench/import_bench
	@build/bench/codegen_bench

# Pictures of the four pages for the README, taken under a virtual display.
screenshots: deps
	cmake --preset default -DKESTROM_BUILD_TOOLS=ON $(CMAKE_EXTRA)
	cmake --build --preset default --target screenshot_tour
	xvfb-run -a -s '-screen 0 1024x768x24' build/tools/screenshot_tour docs/screenshots

clean:
	rm -rf build build-asan build-release
