#include "menu/menu_program.h"

#include <cstdio>

#include "console/console.h"
#include "handoff/handoff.h"
#include "menu/menu_screen.h"

int menu_main(int argc, char** argv) {
  // The programs and their files are beside the menu program, wherever it
  // was started from. The arguments the programs hand back say nothing the
  // menu needs, so none is read.
  enter_program_folder(argc > 0 ? argv[0] : nullptr);
  console_set_break_ends_program(true);
  if (!console_start()) {
    std::fprintf(stderr, "ardel.exe: %s\n", console_start_failure());
    return 1;
  }
  draw_menu();
  for (;;) {
    int key = getch();
    if (key == KEY_CODE_EXTENDED) {
      getch();  // the scan code: the key is one key, and it chooses nothing
      cprintf("\a");
      continue;
    }
    if (quits_menu(key)) {
      console_end_cleared();
      return 0;
    }
    const MenuChoice* choice = menu_choice(key);
    if (!choice) {
      cprintf("\a");
      continue;
    }
    report_start_failure(choice->args[0], replace_program(choice->args[0], choice->args));
  }
}
