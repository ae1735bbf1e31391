# make run: set up, build and start the editor; make test: set up, build and run every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build run test test-asan bench screenshots clean

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display here. Start the editor under a virtual one:"; \
	  echo "  xvfb-run -s '-screen 0 1280x1024x24' $(BUILD)/app/kestrom"; \
	  exit 1; \
	fi
	$(BUILD)/app/kestrom

test: build test-asan
	ctest --test-dir $(BUILD) --output-on-failure

# The model and the writers once more under AddressSanitizer and UBSan.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTROM_BUILD_UI=OFF -DKESTROM_SANITIZE=ON
	cmake --build $(ASAN_BUILD)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure

bench: build
	@for b in $(BUILD)/bench/*_bench; do $$b; done

# Pictures of the four pages for the README, taken under a virtual display.
screenshots: build
	xvfb-run -a -s '-screen 0 1024x768x24' $(BUILD)/app/screenshot_tour docs/screenshots

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
