// The editor's main module: the application, its one window, the event loop.
#include "TApplication.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  TForm1 form;
  Form1 = &form;
  form.show();
  const int status = application.Run();
  Form1 = nullptr;
  return status;
}
