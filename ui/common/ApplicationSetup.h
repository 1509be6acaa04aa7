#pragma once

#include <QFont>

class QApplication;

// What every program of ours does with its application object before the first window: Qt's own
// texts in Japanese whatever the locale, and the desktop's Japanese UI font.
void SetUpApplication(QApplication& application);

// The Japanese UI font at a point size.
QFont JapaneseUiFont(int pointSize = 9);

// Whether there is a display to show windows on (X11 or Wayland); a job of cron or a systemd timer
// has none.
bool HasDisplay();
