// Qt's own Russian texts for the standard dialogs and buttons.
#pragma once

class QCoreApplication;

namespace kestrom {

/// Loads Qt's Russian translation (file dialog, message box buttons) into the
/// application, so they match the Russian captions. False when the translation
/// is not installed; the texts then stay English.
bool installRussianTranslation(QCoreApplication& app);

} // namespace kestrom
