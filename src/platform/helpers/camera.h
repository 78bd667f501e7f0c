#pragma once
// The camera beside the counter: the list of video inputs, a live picture
// inside a window, the current frame, and a short sound after a snapshot.
// The program always goes through camera(); tests install a fake frame source.
// A machine without a camera gives no devices, a black picture and null
// frames; nothing here ever throws or shows a message.

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace platform {

class Camera {
public:
    virtual ~Camera() = default;
    /// Names of the video input devices, in the system's order.
    virtual QStringList devices() = 0;
    /// Makes the widget that shows the live picture (black without a camera).
    virtual QWidget* createPreview(QWidget* parent) = 0;
    /// Starts (or restarts) the first device into the preview made last.
    virtual void startPreview() = 0;
    /// Stops the device and lets it go.
    virtual void stop() = 0;
    /// The frame the preview shows now; a null image when there is none.
    virtual QImage currentFrame() = 0;
    /// Plays a sound file without waiting; a missing file or device is ignored.
    virtual void playSound(const QString& path) = 0;
};

Camera& camera();
/// Replaces the camera; returns the one it replaced. Tests use this.
std::unique_ptr<Camera> setCamera(std::unique_ptr<Camera> camera);

}  // namespace platform
