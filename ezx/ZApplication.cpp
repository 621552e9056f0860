#include "ZApplication.h"

ZApplication::ZApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("orvane"));
}
