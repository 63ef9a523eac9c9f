// The tense menu: a letter from A to Q shows that tense's English forms.
#pragma once

// Draws the menu, loads the forms on the first key that is not Escape, and
// loops: key, form screen, Enter, menu again. Escape at the first menu hands
// off to the menu's section; Escape at a later menu, or a failed hand-off,
// returns.
void show_verb_forms();

// Blanks the panel's interior and writes the menu's texts, in the current
// colours.
void show_english();
