# Two commands do all set-up: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
HOME_DIR ?= $(if $(QUILLORA_HOME),$(QUILLORA_HOME),$(if $(XDG_DATA_HOME),$(XDG_DATA_HOME),$(HOME)/.local/share)/quillora)

.PHONY: deps configure build test run bench fuzz asan clean format

# The package check runs again only when the package list or the installed packages changed;
# CMake runs only when the build folder has not been configured (afterwards Ninja re-runs it
# itself whenever a CMake input changes). So `make run` with nothing changed starts at once.
DEPS_STAMP := $(BUILD_DIR)/.deps-stamp

deps: $(DEPS_STAMP)

$(DEPS_STAMP): scripts/install-deps $(wildcard /var/lib/dpkg/status)
	@scripts/install-deps
	@mkdir -p $(BUILD_DIR) && touch $@

configure: $(BUILD_DIR)/build.ninja

$(BUILD_DIR)/build.ninja: $(DEPS_STAMP)
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
		-DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
	@touch $@

# Ninja itself, not through `cmake --build`: the folder is always a Ninja one, and the wrapper
# added up to a third of a second to every `make run` with nothing to build.
build: configure
	@ninja -C $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

# Arguments for the program: make run ARGS=-dbshare
ARGS ?=

run: build
	@scripts/run-quillora "$(BUILD_DIR)" "$(HOME_DIR)" $(ARGS)

bench: build
	@for b in $(BUILD_DIR)/bench/*_bench; do [ -x "$$b" ] && "$$b"; done; true

# The fuzz build: clang with libFuzzer, ASan and UBSan in its own folder. Runs every target
# (or T=<target>) for S seconds (FUZZ_SECONDS) on its corpus: make fuzz T=registry_ini S=600
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
S ?= $(FUZZ_SECONDS)
T ?=

fuzz: $(DEPS_STAMP)
	@scripts/install-deps fuzz
	@[ -f $(FUZZ_DIR)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQL_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	@scripts/run-fuzz $(FUZZ_DIR) $(S) $(T)

# Every test under AddressSanitizer in its own folder (GCC). Plug-ins carry their own copy of
# the libraries they share with the program, as a plug-in does, so ODR reports are off; Qt keeps
# allocations until the process ends, so leak reports are off.
ASAN_DIR ?= build-asan
ASAN_FLAGS := -fsanitize=address -fno-omit-frame-pointer

asan: $(DEPS_STAMP)
	@[ -f $(ASAN_DIR)/build.ninja ] || cmake -S . -B $(ASAN_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$(ASAN_FLAGS)" \
		-DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address \
		-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	@cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0 \
		QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

format:
	@find main platform tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR) $(FUZZ_DIR) $(ASAN_DIR)
