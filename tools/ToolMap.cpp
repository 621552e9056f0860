#include "ToolMap.h"

#include "OrvaneData.h"
#include "OrvaneUtil.h"

#include <QTextCodec>
#include <QTextStream>

int loadToolMap(QTextStream &err, const char *command, const QString &path, OrvaneUtil &util, OrvaneData &data)
{
    util.setQTextCodec(QTextCodec::codecForName("GBK"));
    data.setOrvaneUtil(&util, nullptr, path);
    const int result = data.loaddata();
    if (result != OrvaneData::LoadOk) {
        const char *why = result == OrvaneData::LoadCannotOpen ? "cannot be opened" : "is not a well-formed map file";
        err << "orvanetool " << command << ": " << path << ' ' << why << " (" << result << ")\n";
    }
    return result;
}
