// The program: until the main window exists it starts the Qt application and shows the title.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("tarvik");
  QLabel window("Morvel Tarvik T&S Analysis Module");
  window.setWindowTitle("Morvel Tarvik T&S Analysis Module");
  window.resize(640, 200);
  window.show();
  return app.exec();
}
