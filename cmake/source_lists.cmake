# The sources of each library and program, listed once: the native build's
# targets and the browser build (web/wasm) both take them from here, each
# adding only its own backend and hand-off.
get_filename_component(SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

set(CONSOLE_CHARSET_SOURCES ${SOURCE_ROOT}/console/cp437.cc ${SOURCE_ROOT}/console/utf8.cc)
set(CONSOLE_SOURCES ${SOURCE_ROOT}/console/console.cc ${SOURCE_ROOT}/console/screen.cc ${SOURCE_ROOT}/console/key_codes.cc
    ${SOURCE_ROOT}/console/size_notice.cc ${SOURCE_ROOT}/console/taps.cc)
# The browser backend's keys; its screen (web.cc) is built by emscripten alone.
set(CONSOLE_WEB_KEYS_SOURCES ${SOURCE_ROOT}/console/web/web_keys.cc)
# The Windows console's key mapping and command-line quoting: built into the
# Windows programs, and natively for their tests.
set(CONSOLE_WINDOWS_KEYS_SOURCES ${SOURCE_ROOT}/console/windows/windows_keys.cc)
set(WINDOWS_COMMAND_LINE_SOURCES ${SOURCE_ROOT}/handoff/windows_command_line.cc)
set(HARMLESS_TEXT_SOURCES ${SOURCE_ROOT}/text/harmless_text.cc)
set(FORMS_SOURCES ${SOURCE_ROOT}/forms/forms.cc ${SOURCE_ROOT}/forms/layouts.cc)
# The menu program's argument vectors, shared by both forms of the hand-off.
set(MENU_ARGS_SOURCES ${SOURCE_ROOT}/handoff/menu_args.cc)
# What a program prints before it ends (--help, --version), for every program.
set(PROGRAM_OUTPUT_SOURCES ${SOURCE_ROOT}/text/program_output.cc)
# The framed panel the viewer and the package's menu draw in.
set(PANEL_SOURCES ${SOURCE_ROOT}/panel/panel.cc)
set(TIEMPORA_LOGIC_SOURCES ${SOURCE_ROOT}/tiempora/intro.cc ${SOURCE_ROOT}/tiempora/menu.cc
    ${SOURCE_ROOT}/tiempora/form_screen.cc ${SOURCE_ROOT}/tiempora/viewer.cc)
set(TIEMPORA_MAIN_SOURCES ${SOURCE_ROOT}/tiempora/tiempora.cc)
set(PAGER_CORE_SOURCES ${SOURCE_ROOT}/pager/paging.cc ${SOURCE_ROOT}/pager/screen_locator.cc ${SOURCE_ROOT}/pager/dos_text.cc)
set(PAGER_MAIN_SOURCES ${SOURCE_ROOT}/pager/pager.cc)
set(MENU_LOGIC_SOURCES ${SOURCE_ROOT}/menu/menu_screen.cc ${SOURCE_ROOT}/menu/menu_program.cc)
set(MENU_MAIN_SOURCES ${SOURCE_ROOT}/menu/ardel.cc)
