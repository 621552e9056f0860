// Placeholder until stylus handling lands.
#include "OrvaneUI.h"

#include <QMouseEvent>

void OrvaneUI::mousePressEvent(QMouseEvent *) {}
void OrvaneUI::mouseReleaseEvent(QMouseEvent *) {}
void OrvaneUI::mouseMoveEvent(QMouseEvent *) {}
