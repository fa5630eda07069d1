# The two commands of Kerdal: `make run` and `make test`.
BUILD_DIR := build
TEST_BUILD_DIR := build-test
DEMO_DIR := $(BUILD_DIR)/demo
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build screenshot

build:
	@./tools/install-deps --build-only
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKERDAL_TESTS=OFF >/dev/null
	cmake --build $(BUILD_DIR) -j$(JOBS) -- --no-print-directory

run: build
	rm -rf $(DEMO_DIR)
	$(BUILD_DIR)/make_demo_wads $(DEMO_DIR)
	@# Esc ends with status 1 and Enter on an empty directory with 0: both are a normal end.
	cd $(DEMO_DIR) && ../kerdal || [ $$? -eq 1 ]

test:
	@./tools/install-deps
	cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DKERDAL_SANITIZE=ON >/dev/null
	cmake --build $(TEST_BUILD_DIR) -j$(JOBS) -- --no-print-directory
	@# A skipped test says what it lacks after the run, whatever its end.
	cd $(TEST_BUILD_DIR) && ctest --output-on-failure -j$(JOBS) --timeout 120; \
		status=$$?; ../tools/skipped-tests .; exit $$status

# Regenerates the README's picture from the real program's screen.
screenshot:
	cmake -S . -B build-tools -DCMAKE_BUILD_TYPE=Release -DKERDAL_TESTS=OFF -DKERDAL_TOOLS=ON >/dev/null
	cmake --build build-tools --target kerdal_screenshot make_demo_wads -j$(JOBS)
	rm -rf build-tools/demo
	build-tools/make_demo_wads build-tools/demo
	build-tools/tools/screenshot/kerdal_screenshot build-tools/demo > doc/screenshot.svg
	@# The map picture needs Freedoom: Phase 2 (Debian's freedoom package).
	rm -rf build-tools/map && mkdir -p build-tools/map
	cp /usr/share/games/doom/freedoom2.wad build-tools/map/FREEDM2.WAD
	build-tools/tools/screenshot/kerdal_screenshot --map build-tools/map > doc/level-map.svg
