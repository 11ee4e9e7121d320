// A carousel that shows one of its panels at a time and steps through them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Registry.h"

class sceneChanger : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> scenes;

    static void registerType(engine::TypeBuilder<sceneChanger>& t);
    void start() override;
    void NextScene();
    void PrevScene();
    int shownIndex() const { return index; }

private:
    std::string checkPanels() const;
    void show(bool on);
    int index = 0;
};
