// The program's icon, drawn from its SVG at the sizes window systems ask for.
#include "host/gui/AppIcon.h"

#include <string_view>

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace hostgui {

extern const std::string_view kAppIconSvg;

QIcon AppIcon() {
  QSvgRenderer renderer(QByteArray::fromRawData(kAppIconSvg.data(), static_cast<qsizetype>(kAppIconSvg.size())));
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace hostgui
