#pragma once
// A camera for tests: frames come from a picture the test sets (or none, as
// on a machine without a camera); sounds played are recorded.

#include "platform/helpers/camera.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <stdexcept>

namespace testing {

class FakeCamera : public platform::Camera {
public:
    QStringList devices() override { return frame.isNull() ? QStringList() : QStringList{QStringLiteral("测试摄像头")}; }
    QWidget* createPreview(QWidget* parent) override
    {
        auto* w = new QWidget(parent);
        w->setStyleSheet(QStringLiteral("background: black"));
        return w;
    }
    void startPreview() override
    {
        ++starts;
        if (failToStart)
            throw std::runtime_error("camera busy");
        running = true;
    }
    void stop() override { running = false; }
    QImage currentFrame() override { return frame; }
    void playSound(const QString& path) override { sounds << path; }

    /// The frame the camera shows; null: no camera.
    QImage frame;
    int starts = 0;
    /// The preview runs: started and not stopped since.
    bool running = false;
    /// Starting throws, as a driver that fails might.
    bool failToStart = false;
    QStringList sounds;

    /// A plain test card of the given size and colour.
    static QImage testCard(int width = 64, int height = 48, QColor colour = QColor(200, 30, 40))
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
};

/// Installs a FakeCamera for as long as it lives.
class CameraFake {
public:
    CameraFake()
    {
        auto fake = std::make_unique<FakeCamera>();
        camera_ = fake.get();
        previous_ = platform::setCamera(std::move(fake));
    }
    ~CameraFake() { platform::setCamera(std::move(previous_)); }
    FakeCamera* operator->() { return camera_; }
    FakeCamera& camera() { return *camera_; }

private:
    FakeCamera* camera_;
    std::unique_ptr<platform::Camera> previous_;
};

}  // namespace testing
