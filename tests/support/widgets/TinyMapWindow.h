// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Header only: the window lives in the application layer, which only the
// tests that include this link.
#include "OrvaneCore.h"
#include "OrvaneUI.h"
#include "TestSupport.h"
#include "TinyMaps.h"

#include <QFile>
#include <QTest>

// The window shown with the tiny map (116..117 degrees east, 39..40 north)
// open, under a device root of its own.
struct TinyMapWindow : OrvaneUI
{
    TempDeviceRoot root;

    TinyMapWindow()
    {
        const QString path = root.place(QStringLiteral("/diska/MyPrograms/tiny.mapdata"));
        QVERIFY(writeTinyMap(path, "Tiny"));
        show();
        QVERIFY(QTest::qWaitForWindowExposed(this));
        mapPath = QFile::encodeName(path);
        slLoadData();
        QCOMPARE(loadState, 1);
    }
    // Within a pixel: rendering anchors the view at its top-left pixel.
    bool centredOn(qint32 x, qint32 y) const
    {
        const MapRect &v = core->viewRect;
        const qint64 dx = (qint64(v.x1) + v.x2) / 2 - x;
        const qint64 dy = (qint64(v.y1) + v.y2) / 2 - y;
        return qAbs(dx) <= core->scale && qAbs(dy) <= core->scale;
    }
};
