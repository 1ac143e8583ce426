// Writes the program's icon as PNG files for the desktop's icon theme, one per size, from the one
// 32 x 32 picture the window shows. Multiples of 32 are enlarged pixel for pixel so the picture
// stays crisp; other sizes are resampled smoothly.
// Usage: render_icons OUTPUT_DIR NAME SIZE...   writes OUTPUT_DIR/SIZExSIZE/apps/NAME.png
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "ui/program_icon.xpm"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: render_icons OUTPUT_DIR NAME SIZE...\n", stderr);
    return 2;
  }
  const QImage picture(kProgramIcon);
  if (picture.isNull()) {
    std::fputs("render_icons: the icon picture cannot be read\n", stderr);
    return 1;
  }
  const QString output = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0) {
      std::fprintf(stderr, "render_icons: bad size '%s'\n", argv[i]);
      return 2;
    }
    const Qt::TransformationMode mode =
        size % picture.width() == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32)
                             .scaled(size, size, Qt::KeepAspectRatio, mode);
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(output).arg(size);
    const QString file = QStringLiteral("%1/%2.png").arg(folder, name);
    if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
      std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
