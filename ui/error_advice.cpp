// The advice for each kind of failure: the generation's writes, the import's writes and reads, an open, a zero tile size.
#include "ui/error_advice.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "codegen/generation_run.h"
#include "codegen/level_sources_reader.h"
#include "codegen/text_file.h"
#include "imageio/file_errors.h"
#include "imageio/png_reader.h"
#include "imageio/tileset_import.h"
#include "model/errors.h"
#include "model/level_document.h"

namespace kestrom {

QString fullFolder(const std::string& folder)
{
    const QString dir = QString::fromStdString(folder);
    // An empty folder becomes ".". A relative one is resolved against the current directory and
    // cleaned. For example, "proj/../x" with current directory /home/a gives /home/a/x.
    QString full = QDir::cleanPath(QDir::current().absoluteFilePath(dir.isEmpty() ? QStringLiteral(".") : dir));
    // cleanPath drops a trailing slash, so one is added here. Callers can then append "src/" or
    // "bmp/" directly.
    return full.endsWith(QLatin1Char('/')) ? full : full + QLatin1Char('/');
}

namespace {

// What lies at a name that should be a file, for a designer who has to remove it.
QString specialFileAdvice(const QString& path, const QString& what, const QString& again)
{
    return QStringLiteral("Под именем %1 лежит не обычный файл, а канал, устройство или папка: %2 туда не "
                          "записать.\nУберите или переименуйте его и %3.")
        .arg(path, what, again);
}

} // namespace

ErrorAdvice::ErrorAdvice(const LevelDocument& document, std::function<QString()> chosenFile,
                         std::function<std::string()> levelName)
    : document_(document), chosenFile_(std::move(chosenFile)), levelName_(std::move(levelName))
{
}

QString ErrorAdvice::operator()(const std::exception& error) const
{
    // The generation's write errors are matched first. After that, any non-empty import advice
    // wins. An empty string means no advice fits.
    if (dynamic_cast<const EInOutError*>(&error))
        return generationAdvice(error);
    if (QString advice = importAdvice(error); !advice.isEmpty())
        return advice;
    // Opening reads back only what the generation wrote.
    if (dynamic_cast<const ESourceFormatError*>(&error)) {
        // The name is asked for when the error happens. The level file keeps it as it is, while
        // the obstacle file lowercases it after "Og". For example, "Cave" gives src/Cave.java and
        // src/Ogcave.java.
        const QString name = QString::fromStdString(levelName_());
        return QStringLiteral("Открывается уровень, который «сгенерировать код» записал в src/%1.java и "
                              "src/Og%2.java папки проекта.\nВыберите папку проекта с этими файлами, как их "
                              "записал редактор, или сгенерируйте уровень заново.")
            .arg(name, name.toLower());
    }
    // Both kinds are taken as coming from a tile size of zero.
    if (dynamic_cast<const EZeroDivide*>(&error) || dynamic_cast<const EInvalidOp*>(&error))
        return QStringLiteral("Размер фрагмента равен нулю.\nЗагрузите фрагменты и нажмите «разбить».");
    return {};
}

QString ErrorAdvice::generationAdvice(const std::exception& error) const
{
    // This is a reference cast, and operator() calls this method only after checking the type.
    const auto& io = dynamic_cast<const EInOutError&>(error);
    const std::string name = levelName_();
    const QString project = fullFolder(document_.level().projectDir);
    const QString src = project + QStringLiteral("src/");
    // An empty project is passed, so the file names come out relative to the project folder in the
    // message.
    const QString files = QString::fromStdString(levelClassPath("", name)) + QStringLiteral(", ") +
                          QString::fromStdString(obstacleClassPath("", name));
    if (io.NotRegularFile) {
        // With no path in the error, the src folder is named instead.
        const QString path = io.Path.empty() ? src : QFileInfo(QString::fromStdString(io.Path)).absoluteFilePath();
        return specialFileAdvice(path, QStringLiteral("исходник"), QStringLiteral("снова нажмите «сгенерировать код»"));
    }
    // A missing path is split in two cases: the project folder itself is missing, or only its src
    // folder is.
    if (io.ErrorCode == ioPathNotFound && !QFileInfo(project).isDir())
        return QStringLiteral("Нет папки проекта %1.\nЗагрузите фрагменты («загрузить») из папки res "
                              "существующего проекта.")
            .arg(project);
    if (io.ErrorCode == ioPathNotFound)
        return QStringLiteral("Нет папки %1.\nСоздайте папку src в папке проекта и снова нажмите "
                              "«сгенерировать код».")
            .arg(src);
    if (io.ErrorCode == ioAccessDenied)
        return QStringLiteral("Нет права записи в папку %1 или в файлы %2.\nРазрешите запись и повторите.")
            .arg(src, files);
    // Any other code gets the general advice about an interrupted write.
    return QStringLiteral("Запись в папку %1 (файлы %2) прервана.\nПроверьте место на диске и что файлы не "
                          "открыты другой программой.")
        .arg(src, files);
}

QString ErrorAdvice::importAdvice(const std::exception& error) const
{
    const QString chosen = chosenFile_();
    if (const auto* create = dynamic_cast<const EFCreateError*>(&error)) {
        // The project folder comes from the chosen picture's path. The intermediate file's name is
        // appended to it.
        const QString project = QString::fromStdString(projectDirFromPngPath(chosen.toStdString()));
        const QString bmp = project + QString::fromLatin1(IntermediateBmpName);
        if (create->NotRegularFile)
            return specialFileAdvice(bmp, QStringLiteral("набор фрагментов"),
                                     QStringLiteral("загрузите фрагменты снова"));
        // ENOSPC is a full disk and EDQUOT an exceeded quota. Both get the same advice.
        if (create->ErrorCode == ENOSPC || create->ErrorCode == EDQUOT)
            return QStringLiteral("На диске нет места для %1: файл не записан, прежний остался как был.\n"
                                  "Освободите место на диске и загрузите фрагменты снова.")
                .arg(bmp);
        // These codes mean a folder is missing or cannot be written. Any other code gets the
        // general advice that the write was interrupted.
        const bool folderOrRights = create->ErrorCode == ENOENT || create->ErrorCode == ENOTDIR ||
                                    create->ErrorCode == EACCES || create->ErrorCode == EPERM ||
                                    create->ErrorCode == EROFS || create->ErrorCode == EISDIR;
        if (!folderOrRights)
            return QStringLiteral("Запись %1 прервана: файл не записан, прежний остался как был.\nПроверьте место "
                                  "на диске и загрузите фрагменты снова.")
                .arg(bmp);
        QString advice = QStringLiteral("Нет папки %1 или в неё нельзя писать.\nСоздайте папку bmp в папке проекта %2 и "
                                        "загрузите фрагменты снова.")
                             .arg(project + QStringLiteral("bmp/"), project);
        // Outside a res folder the grandparent is taken as the project, which a designer cannot guess.
        const QFileInfo png(chosen);
        // Only the name of the picture's own folder is compared with "res".
        if (png.dir().dirName() != QStringLiteral("res"))
            advice += QStringLiteral("\nПапка проекта — родитель папки с картинкой: картинка ожидается в папке res "
                                     "проекта, а %1 лежит в %2, поэтому папкой проекта стала %3. Если проект — "
                                     "другая папка, положите картинку в её папку res.")
                          .arg(png.fileName(), png.absolutePath() + QLatin1Char('/'), project);
        return advice;
    }
    // A FIFO or device is refused before it is read; the designer should hear why.
    if (const auto* open = dynamic_cast<const EFOpenError*>(&error);
        open && open->NotRegularFile && open->ErrorCode != EISDIR)
        return QStringLiteral("%1 — не обычный файл, а канал или устройство: картинку из него не прочитать.\n"
                              "Выберите картинку PNG в папке res проекта.")
            .arg(chosen);
    // Every other open, read or PNG error gets the same short advice. A directory flagged as not a
    // regular file also lands here.
    if (dynamic_cast<const EFOpenError*>(&error) || dynamic_cast<const EFReadError*>(&error) ||
        dynamic_cast<const EPngError*>(&error))
        return QStringLiteral("Файл %1.\nВыберите картинку PNG в папке res проекта.").arg(chosen);
    // Empty tells operator() this was no import error, so it goes on to the other kinds.
    return {};
}

} // namespace kestrom
