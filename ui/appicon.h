#pragma once

class QIcon;

// The application's icon, in every size it is drawn at.
QIcon ApplicationIcon();
