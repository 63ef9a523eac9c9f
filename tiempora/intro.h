// The viewer's two introduction screens, which list the fifteen tenses.
#pragma once

// Draws the blue screen, the panel and its title, then screen 1 (left only by
// Enter) and screen 2 (Escape hands off to the menu's section; any other key
// goes on to the tense menu). Returns when the tense menu returns or when the
// hand-off fails.
void preview_verb_forms();
