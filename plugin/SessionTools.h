#pragma once
// What the plug-in adds around each control point screen it opens: the session
// black box (blackbox/Recorder.h) on every screen, and the training tools
// (training/TrainingStation.h) on a training station. User-interface thread only.

namespace controlpoint {
class TF_PontoControleRastreabilidade1;
}
namespace db {
class Connection;
}

namespace plugin {

// Attaches the black box to a screen just created, before it is shown. A
// failure to write shows once on the screen's technical line.
void attachBlackBox(controlpoint::TF_PontoControleRastreabilidade1 &tela, db::Connection &conexao,
                    bool treinamento);

} // namespace plugin
