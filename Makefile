# make run   — install what is missing, build, start the game (ARGS="--scene=scenes/TestLevel" opens the test level)
# make test  — install what is missing, build the sanitised test build, run every test
JOBS ?= $(shell nproc)
TEST_DIR := build
RUN_DIR := build-run

.PHONY: run test deps build-test build-run bench clean

deps:
	@bash tools/install-deps.sh

$(TEST_DIR)/build.ninja: | deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANDTIDE_SANITIZE=ON

$(RUN_DIR)/build.ninja: | deps
	cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANDTIDE_SANITIZE=OFF -DSANDTIDE_TESTS=OFF

build-test: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)

build-run: deps $(RUN_DIR)/build.ninja
	cmake --build $(RUN_DIR) -j $(JOBS) --target sandtide

test: build-test
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 1200

run: build-run
	./$(RUN_DIR)/sandtide $(ARGS)

bench: build-run
	cmake --build $(RUN_DIR) -j $(JOBS) --target sandtide_bench
	./$(RUN_DIR)/sandtide_bench

clean:
	rm -rf $(TEST_DIR) $(RUN_DIR)
