// Drawing a form screen: the layout table's pieces written through the console.
#pragma once

#include "forms/layouts.h"

// Draws the title, the lines and the prompt of a form screen from `forms`.
void show_form_screen(const FormLayout& layout);
