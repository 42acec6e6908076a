// qxdemo: the corpus browser host application.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const char* shot = nullptr;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--screenshot") == 0) shot = argv[i + 1];
  QApplication app(argc, argv);
  QLabel label("qxdemo: the corpus browser is assembled as its components arrive.");
  label.resize(480, 120);
  if (shot) {
    label.grab().save(shot);
    std::printf("%s\n", shot);
    return 0;
  }
  label.show();
  return app.exec();
}
