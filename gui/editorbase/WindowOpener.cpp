#include "gui/editorbase/WindowOpener.h"

#include <vector>

namespace rimo::gui
{
namespace
{
    const juce::Identifier openerProperty { "rimoWindowOpener" };

    // Held by the window's properties, which go with it; the opener may go first.
    struct Opener : public juce::ReferenceCountedObject
    {
        explicit Opener (juce::Component* component)
            : opener (component)
        {
        }

        juce::Component::SafePointer<juce::Component> opener;
    };

    bool isPartOf (const juce::Component& editor, const juce::Component* component)
    {
        return component != nullptr && (component == &editor || editor.isParentOf (component));
    }

    bool belongsTo (const juce::Component& editor, const juce::Component& modal)
    {
        if (isPartOf (editor, &modal))
            return true;

        const auto* noted = dynamic_cast<const Opener*> (modal.getProperties()[openerProperty].getObject());
        return noted != nullptr && isPartOf (editor, noted->opener.getComponent());
    }

    void end (juce::Component& modal)
    {
        if (auto* label = dynamic_cast<juce::Label*> (&modal))
        {
            label->hideEditor (true);
            return;
        }

        modal.exitModalState (0);

        // A menu or window on the desktop is deleted later by its own callback.
        if (modal.isOnDesktop())
            modal.setVisible (false);
    }
} // namespace

void WindowOpener::note (juce::Component& window, juce::Component* opener)
{
    window.getProperties().set (openerProperty, new Opener (opener));
}

void WindowOpener::endModalStatesOf (const juce::Component& editor)
{
    // Ending one can end or delete others (a menu's submenus), so the editor's are
    // gathered first.
    auto* manager = juce::ModalComponentManager::getInstance();
    std::vector<juce::Component::SafePointer<juce::Component>> editorsOwn;

    for (int i = 0; i < manager->getNumModalComponents(); ++i)
        if (auto* modal = manager->getModalComponent (i); modal != nullptr && belongsTo (editor, *modal))
            editorsOwn.emplace_back (modal);

    for (auto& modal : editorsOwn)
        if (modal != nullptr && modal->isCurrentlyModal (false))
            end (*modal);
}

} // namespace rimo::gui
