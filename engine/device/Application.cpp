// The application service: identifier, opened links and the quit request.
#include "engine/device/Application.h"

namespace engine {

Application::Application(ApplicationSettings settings, std::unique_ptr<LinkOpener> opener)
    : identifier_(std::move(settings.identifier)), opener_(std::move(opener)) {}

Application::~Application() = default;

void Application::openURL(std::string_view link) {
    openedLinks_.emplace_back(link);
    if (opener_) opener_->open(openedLinks_.back());
}

void Application::endFrame(World&) {
    if (opener_) opener_->poll();
}

}  // namespace engine
