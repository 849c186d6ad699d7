// The spotless executable: the game in a window, or headless on a virtual clock.
#include "App/GameApp.h"

int main(int argc, char** argv) {
    return App::GameApp::Main(argc, argv);
}
