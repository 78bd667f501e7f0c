/*
 * Shows the first video input in a preview widget, reads snapshots back from that widget's sink
 * and plays sounds, all through one replaceable process-wide object. createPreview has to come
 * before startPreview, which otherwise opens nothing. The capture objects live from startPreview
 * until stop, while the widget is only watched through a QPointer and may be destroyed first.
 */
#include "platform/helpers/camera.h"

#include <QCamera>
#include <QCoreApplication>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPalette>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace platform {

namespace {

// Qt Multimedia: the first video input into a video widget; the widget's
// sink holds the frame shown now, which is what a snapshot takes.
class QtCamera : public Camera {
public:
    QStringList devices() override
    {
        QStringList names;
        for (const QCameraDevice& d : QMediaDevices::videoInputs())
            names << d.description();
        return names;
    }

    QWidget* createPreview(QWidget* parent) override
    {
        auto* widget = new QVideoWidget(parent);
        QPalette p = widget->palette();
        p.setColor(QPalette::Window, Qt::black);
        widget->setPalette(p);
        widget->setAutoFillBackground(true);
        preview_ = widget;
        return widget;
    }

    void startPreview() override
    {
        // Drops any earlier session first, so a restart picks the first input anew, and a return
        // below leaves nothing running.
        stop();
        releaseWithApplication();
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        if (inputs.isEmpty() || !preview_)
            return;
        camera_ = std::make_unique<QCamera>(inputs.first());
        session_ = std::make_unique<QMediaCaptureSession>();
        session_->setCamera(camera_.get());
        session_->setVideoOutput(preview_.data());
        camera_->start();
    }

    void stop() override
    {
        if (camera_)
            camera_->stop();
        // The session points to the widget and the camera without owning them, so it is detached
        // and destroyed before the camera.
        if (session_)
            session_->setVideoOutput(nullptr);
        session_.reset();
        camera_.reset();
    }

    QImage currentFrame() override
    {
        // Checking the camera, not just the sink, keeps a frame left over from a stopped preview
        // from being returned.
        if (!camera_ || !camera_->isActive() || !preview_ || !preview_->videoSink())
            return {};
        const QVideoFrame frame = preview_->videoSink()->videoFrame();
        if (!frame.isValid())
            return {};
        return frame.toImage();
    }

    void playSound(const QString& path) override
    {
        releaseWithApplication();
        if (!sound_)
            sound_ = std::make_unique<QSoundEffect>();
        sound_->setSource(QUrl::fromLocalFile(path));
        sound_->play();
    }

    ~QtCamera() override { stop(); }

private:
    // The media objects must go before the application object does.
    void releaseWithApplication()
    {
        // Connects once however often it is called; without an application object nothing is
        // registered and the next call tries again.
        if (watching_ || !QCoreApplication::instance())
            return;
        watching_ = true;
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, &context_, [this] {
            stop();
            sound_.reset();
            // Cleared so that a later application object would be watched too.
            watching_ = false;
        });
    }

    QObject context_;  // ends the connection above when this camera goes first
    bool watching_ = false;
    QPointer<QVideoWidget> preview_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QSoundEffect> sound_;
};

std::unique_ptr<Camera>& cameraSlot()
{
    static std::unique_ptr<Camera> c = std::make_unique<QtCamera>();
    return c;
}

}  // namespace

Camera& camera() { return *cameraSlot(); }

// The caller owns the returned camera, which is not stopped here; references taken earlier from
// camera() still point to it. The new one must not be null, since camera() dereferences the slot
// unchecked.
std::unique_ptr<Camera> setCamera(std::unique_ptr<Camera> camera)
{
    return std::exchange(cameraSlot(), std::move(camera));
}

}  // namespace platform
