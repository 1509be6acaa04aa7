# make run: set up, build and start Pelmora.  make test: set up, build and run every test.
# make check: every stage of CI (.ci/run), each printing its name and its time.
BUILD ?= build
PACKAGES := cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libgl-dev libicu-dev \
	libpcre2-dev libssl-dev openssl libgtest-dev libgmock-dev python3 python3-aiosmtpd python3-jinja2 \
	dovecot-pop3d fonts-noto-cjk \
	shared-mime-info desktop-file-utils xdg-utils libfile-mimeinfo-perl xvfb xauth xdotool
# What make check needs besides: clang with its sanitizer and fuzzer runtimes, and the formatter.
CHECK_PACKAGES := clang libclang-rt-14-dev clang-format
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS := $(shell nproc)

.PHONY: all deps check-deps configure build run test bench fuzz fuzz-build check clean \
	check-format check-test check-sanitize check-clang check-fuzz

all: build

# Installs the packages named that are missing.
define install
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install,$(PACKAGES))

check-deps:
	$(call install,$(PACKAGES) $(CHECK_PACKAGES))

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/ui/pelmora

# The suite of the build folder $(1), the windows offscreen.
suite = cd $(1) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

test: build
	$(call suite,$(BUILD))

bench: deps
	@[ -f build-bench/build.ninja ] || cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)
	@for s in bench/*/run.sh; do echo "== $$s"; bash $$s build-bench || exit 1; done

# The fuzz targets alone, built with clang; make fuzz runs them side by side for a minute each, their
# working corpora growing from run to run.
fuzz-build: check-deps
	@[ -f build-fuzz/build.ninja ] || CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPELMORA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzzers

fuzz: fuzz-build
	bash tests/fuzz/run.sh build-fuzz 60

# The stages of make check. Each runs even when one before it failed; the run fails if any did.
CHECK_STAGES := format test sanitize clang fuzz

check: check-deps
	@failed=; times=; \
	for stage in $(CHECK_STAGES); do \
		echo "==== $$stage"; start=$$(date +%s); \
		if $(MAKE) --no-print-directory check-$$stage; then result=passed; else result=FAILED; failed="$$failed $$stage"; fi; \
		line="$$stage: $$result in $$(( $$(date +%s) - start )) s"; echo "==== $$line"; times="$$times$$line\n"; \
	done; \
	printf "==== stages\n$$times"; \
	[ -z "$$failed" ] || { echo "==== failed:$$failed"; exit 1; }

# Every C++ file tracked or new, against .clang-format.
check-format: check-deps
	git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | xargs -r clang-format --dry-run -Werror

# The README's make test: the gcc build and every test.
check-test:
	$(MAKE) --no-print-directory test

# Configures the build folder $(1) once, with the cmake options $(2) and -Werror and the compiler $(3)
# when one is named, builds it and runs its suite.
define strict-suite
	@[ -f $(1)/build.ninja ] || $(if $(3),CXX=$(3) )cmake -S . -B $(1) -G Ninja $(strip $(2) -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
	cmake --build $(1) -j $(JOBS)
	$(call suite,$(1))
endef

# The suite under AddressSanitizer and UBSan, built with gcc and -Werror.
check-sanitize: check-deps
	$(call strict-suite,build-asan,-DPELMORA_SANITIZE=ON)

# The clang build with -Werror and its suite.
check-clang: check-deps
	$(call strict-suite,build-clang,,clang++)

# Every fuzz target for a minute on its corpus alone, with a fixed seed.
check-fuzz: fuzz-build
	bash tests/fuzz/run.sh --fresh build-fuzz 60

clean:
	rm -rf $(BUILD) build-bench build-fuzz build-asan build-clang
