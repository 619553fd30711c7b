// vardum.jxt station: program entry. Start-up itself lives in app/startup.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("vardum.jxt");
  QLabel label("vardum.jxt");
  label.resize(1024, 768);
  label.show();
  return QApplication::exec();
}
