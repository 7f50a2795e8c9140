# make run   - set up, build and open the window on a copy of the bundled example
#              (without a display: the command line on it)
# make test  - set up, build and run the whole suite, also under ASan/UBSan, the
#              engine's under ThreadSanitizer and, cross-built for Windows, under Wine
# make check - the fast loop while editing: the optimised build and its tests only
# make fuzz  - the libFuzzer targets for FUZZ_LONG seconds each (default 600; make test: 60)
# make bench - speed and memory against plain copies (large files, slow)
# make package - the Windows installer and portable zip and the Linux .deb, in build/packages

PACKAGES := cmake g++ make pkg-config qt6-base-dev fonts-dejavu-core libcli11-dev libgtest-dev libgmock-dev \
            clang libclang-rt-14-dev \
            g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine nsis xvfb xauth xdotool dpkg-dev file pandoc groff-base \
            desktop-file-utils shared-mime-info libglib2.0-bin
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE_DIR := build/release/example-run

.PHONY: run test check bench fuzz deps build build-sanitize build-threads build-windows test-release test-sanitize test-threads test-fuzz test-windows package screenshot screenshot-windows clean

# Installs what is missing through apt-get when we are root; otherwise says
# the one line to run.
deps:
	@command -v dpkg >/dev/null 2>&1 || { echo "no dpkg here: install $(PACKAGES) yourself"; exit 0; }; \
	missing=""; for p in $(PACKAGES) $(EXTRA_PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	  else \
	    echo "missing packages; run:  sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)

# The engine, the command line and the window logic under ThreadSanitizer:
# a run writes its backup on a thread of its own.
build-threads: deps
	cmake --preset threads
	cmake --build --preset threads -j $(JOBS)

# The Windows programs and tests, cross-built with mingw-w64.
build-windows: deps
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)

run: build
	rm -rf $(EXAMPLE_DIR) && mkdir -p $(EXAMPLE_DIR) && cp examples/*.obs examples/*.rnx $(EXAMPLE_DIR)/
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "opening the window on $(EXAMPLE_DIR)/site.obs: press Execute"; \
	  ./build/release/app/rnxmark-gui $(EXAMPLE_DIR)/site.obs; \
	else \
	  echo "no display (DISPLAY and WAYLAND_DISPLAY are unset): running the command-line example instead"; \
	  ./build/release/cli/rnxmark --offset 100 --duplicate 250 $(EXAMPLE_DIR)/site.obs; \
	fi
	@echo; echo "written in $(EXAMPLE_DIR):"; ls -l $(EXAMPLE_DIR)

bench: EXTRA_PACKAGES = time
bench: build
	bash bench/run_bench.sh

# The README's picture of the window, drawn off screen by our own code.
screenshot: build
	QT_QPA_PLATFORM=offscreen ./build/release/app/window_screenshot docs/window.png

# The Win32 window as Windows draws it, under Wine on a virtual display.
screenshot-windows: build build-windows
	WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= tests/wine_window.sh screenshot "$$(command -v wine)" \
	  build/windows/tests/window_driver_win32.exe build/windows/app/rnxmark-gui.exe build/windows/screenshot \
	  docs/window-windows.png

test-release: build
	ctest --preset release -j $(JOBS)

test-sanitize: build-sanitize
	ctest --preset sanitize -j $(JOBS)

test-threads: build-threads
	ctest --preset threads -j $(JOBS)

# The Windows build's tests under Wine, which needs no display for them; its
# Windows folder lives in build/windows/wine.
test-windows: build-windows
	ctest --preset windows -j $(JOBS)

# The installer is then tried under Wine: its pages clicked through at three
# DPIs, installed silently, checked and uninstalled again; the .deb's contents are listed and it must pass lintian
# without an error or a warning.
package: EXTRA_PACKAGES = lintian
package: build build-windows
	rm -rf build/packages
	cd build/windows && cpack
	cd build/release && cpack
	INSTALLER_DRIVER=build/windows/tests/installer_driver_win32.exe \
	  bash packaging/check_windows_installer.sh build/packages/rnxmark-*-win64.exe LICENSE \
	  build/packages/_CPack_Packages/win64/NSIS/project.nsi \
	  $$(cd build/windows && ls cli/rnxmark.exe app/rnxmark-gui.exe 2>/dev/null | xargs -n1 basename)
	dpkg-deb -c build/packages/rnxmark_*_amd64.deb
	lintian --fail-on error,warning build/packages/rnxmark_*_amd64.deb
	@echo; ls -l build/packages/*.exe build/packages/*.zip build/packages/*.deb

# Each fuzz target for FUZZ_SECONDS under ASan/UBSan, and its kept crash inputs.
FUZZ_SECONDS ?= 60
test-fuzz: deps
	cmake --preset fuzz -DFUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)

FUZZ_LONG ?= 600
fuzz:
	$(MAKE) test-fuzz FUZZ_SECONDS=$(FUZZ_LONG)

# The edit-compile-test loop: one build, its tests, a minute or two.
check: test-release

test: test-release test-sanitize test-threads test-fuzz test-windows

clean:
	rm -rf build
