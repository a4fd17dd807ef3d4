#include "ShellPictures.h"

static void initPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace ShellPictures {

void ensureLoaded() {
    static const bool loaded = [] {
        initPictures();
        return true;
    }();
    (void)loaded;
}

QPixmap picture(const QString& name) {
    ensureLoaded();
    return QPixmap(QStringLiteral(":/pictures/") + name);
}

} // namespace ShellPictures
