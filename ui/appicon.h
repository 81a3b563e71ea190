#pragma once

class QIcon;

// The application's icon, in the sizes a window draws it at.
QIcon ApplicationIcon();
