#pragma once

#include "engine/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A tree of root objects. The scene owns its roots; the persistent scene holds objects kept across loads.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool IsPersistent() const { return persistent_; }

    GameObject& CreateRoot(std::string name);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // Active objects only, pre-order, first match.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    GameObject* FindFirst(const std::function<bool(const GameObject&)>& pred) const;
    void FindAll(const std::function<bool(const GameObject&)>& pred, std::vector<GameObject*>& out) const;

private:
    friend class Lifecycle;
    friend class SceneManager;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    bool persistent_ = false;
};

} // namespace engine
