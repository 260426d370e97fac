// The application's icon on Qt, from the images the program carries under :/icons.
#pragma once

#include <QIcon>

QIcon loadApplicationIcon();
