// The preset menu, preset files and the clipboard of ProcessorUI.
#include "gui/editorbase/ProcessorUI.h"

#include "framework/presets/PresetFile.h"
#include "framework/presets/ProcessorSettingsManager.h"
#include "framework/values/Utf8.h"

namespace rimo::audio
{
namespace
{
    // Besides naming saved files, the extension is what the chooser's "*.xml" filter and
    // hasFileExtension look for; hasFileExtension compares without regard to letter case, so
    // "Warm.XML" keeps its name.
    constexpr const char* presetFileExtension = ".xml";

    /** chosen, or chosen with ".xml" appended to its whole name when it lacks it,
        so that "My.Preset" keeps its dot. */
    juce::File withPresetFileExtension (const juce::File& chosen)
    {
        if (chosen.hasFileExtension (presetFileExtension))
            return chosen;

        // getSiblingFile keeps the folder and appends to the full name: "Warm" becomes "Warm.xml"
        // and "My.Preset" becomes "My.Preset.xml", where replacing the extension would have
        // dropped ".Preset".
        return chosen.getSiblingFile (chosen.getFileName() + presetFileExtension);
    }
}

void ProcessorUI::showPresetMenu (juce::Component* target, int minimumWidth)
{
    if (getSettingsManager() == nullptr)
        return;

    // The menu is rebuilt on every opening, so new preset files and the current clipboard state
    // show up.
    buildPresetMenu();
    // The menu answers asynchronously and the editor may be deleted while it is open; the
    // SafePointer turns to null then and the choice is dropped.
    presetMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target).withMinimumWidth (minimumWidth),
                              [editor = juce::Component::SafePointer<ProcessorUI> (this)] (int itemId) {
                                  if (editor != nullptr)
                                      editor->handlePresetMenuResult (itemId);
                              });
}

void ProcessorUI::buildPresetMenu()
{
    auto* manager = getSettingsManager();

    if (manager == nullptr)
        return;

    // The tree is rescanned before the menu is cleared, so the sections below list what is on disk
    // now.
    manager->rebuildPresetTree();
    presetMenu.clear();

    // Each top-level node of the preset tree becomes a section headed by its translated "Name",
    // with its contents added below it.
    for (const auto& folder : manager->getPresetTree())
    {
        presetMenu.addSectionHeader (juce::translate (folder.getProperty ("Name").toString()));
        addPresetTreeToMenu (presetMenu, folder);
    }

    presetMenu.addSectionHeader (juce::translate ("Import & export"));
    presetMenu.addItem (savePresetFileItemId, juce::translate ("Save user preset file..."));
    presetMenu.addItem (loadPresetFileItemId, juce::translate ("Load user preset file..."));
    presetMenu.addSeparator();
    presetMenu.addItem (copyToClipboardItemId, juce::translate ("Copy to clipboard"));
    // The enabled state is taken while building; clipboard changes made while the menu is open do
    // not update it.
    presetMenu.addItem (pasteFromClipboardItemId, juce::translate ("Paste from clipboard"),
                        juce::SystemClipboard::getTextFromClipboard().isNotEmpty());
}

void ProcessorUI::addPresetTreeToMenu (juce::PopupMenu& menu, const juce::ValueTree& node)
{
    // Recurses once per folder level, so nested folders become nested sub-menus; folder and preset
    // names are shown untranslated, unlike section headers.
    for (const auto& child : node)
    {
        const auto name = child.getProperty ("Name").toString();

        if (child.hasType ("PresetFolder"))
        {
            juce::PopupMenu folderMenu;
            addPresetTreeToMenu (folderMenu, child);
            menu.addSubMenu (name, folderMenu);
        }
        else if (child.hasType ("Preset"))
        {
            // The id carries the preset's list index: "Index" 3 gives 8448 + 3 = 8451, and the
            // Reset entry, index 0, gives 8448.
            menu.addItem (firstPresetItemId + static_cast<int> (child.getProperty ("Index")), name);
        }
    }
}

void ProcessorUI::handlePresetMenuResult (int itemId)
{
    auto* manager = getSettingsManager();

    if (manager == nullptr)
        return;

    switch (itemId)
    {
        case savePresetFileItemId: exportPresetFile ({}); break;
        case loadPresetFileItemId: importPresetFile ({}); break;
        case copyToClipboardItemId: copySettingsToClipboard(); break;
        case pasteFromClipboardItemId: pasteSettingsFromClipboard(); break;
        default:
            // Ids below firstPresetItemId that are not commands, such as 0 for a dismissed menu,
            // fall through here and do nothing; 8451 loads preset 3.
            if (itemId >= firstPresetItemId)
                manager->loadPreset (itemId - firstPresetItemId);
            break;
    }
}

void ProcessorUI::exportPresetFile (const juce::File& file)
{
    auto* manager = getSettingsManager();

    if (manager == nullptr)
        return;

    // An empty path opens a chooser whose handler calls this method again with the chosen file, so
    // the code below runs only with a real path.
    if (file == juce::File())
    {
        launchFileChooser (juce::translate ("Please choose a file name for the preset file you want to export..."),
                           juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                           [this] (const juce::File& chosen) { exportPresetFile (chosen); });
        return;
    }

    const auto presetFile = withPresetFileExtension (file);

    // The chooser asked about the name it returned, not about the one made here.
    if (presetFile != file && presetFile.existsAsFile())
        askToOverwritePresetFile (presetFile);
    else
        writePresetFile (presetFile);
}

void ProcessorUI::askToOverwritePresetFile (const juce::File& file)
{
    // The box returns at once; the answer arrives later in the callback, which is why the file is
    // captured by value.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon,
                                        juce::translate ("File already exists"),
                                        juce::translate ("There's already a file called: FLNM").replace ("FLNM", file.getFullPathName())
                                            + "\n\n" + juce::translate ("Are you sure you want to overwrite it?"),
                                        juce::translate ("Overwrite"),
                                        juce::translate ("Cancel"),
                                        this,
                                        juce::ModalCallbackFunction::create (
                                            [editor = juce::Component::SafePointer<ProcessorUI> (this), file] (int result) {
                                                // The OK button, "Overwrite", gives 1 and Cancel
                                                // gives 0, so any non-zero result means replace.
                                                if (editor != nullptr)
                                                    editor->handleOverwritePresetFileAnswer (file, result != 0);
                                            }));
}

void ProcessorUI::handleOverwritePresetFileAnswer (const juce::File& file, bool overwrite)
{
    // The manager is checked again because writePresetFile uses it without a check.
    if (overwrite && getSettingsManager() != nullptr)
        writePresetFile (file);
}

void ProcessorUI::writePresetFile (const juce::File& file)
{
    auto* manager = getSettingsManager();

    // The caller must have checked that the processor is a settings manager; the pointer is used
    // unchecked.
    if (! manager->savePresetFile (file))
    {
        showPresetProblem (juce::translate ("Preset not saved"),
                           juce::translate ("The preset file could not be written:") + "\n" + file.getFullPathName());
        return;
    }

    // Only the last extension is stripped: "My.Preset.xml" becomes the name "My.Preset".
    manager->setCurrentPresetName (file.getFileNameWithoutExtension());
    updateFromProcessor();
    // The menu, and with it the preset tree, is rebuilt before the lookup below so the new file
    // can be found in it.
    buildPresetMenu();

    // Saved into a preset folder, the file is listed now: next and previous go on
    // from its entry.
    manager->setCurrentPresetIndex (manager->findPresetIndex (file.getFullPathName()));
}

void ProcessorUI::importPresetFile (const juce::File& file)
{
    if (getSettingsManager() == nullptr)
        return;

    if (file == juce::File())
    {
        launchFileChooser (juce::translate ("Please select the preset file you want to import..."),
                           juce::FileBrowserComponent::openMode,
                           [this] (const juce::File& chosen) { importPresetFile (chosen); });
        return;
    }

    // The result may be null for an unreadable or malformed file; acceptsPreset treats null as
    // refused, so nothing below sees it.
    const auto preset = readPresetXmlFile (file);

    if (! acceptsPreset (preset.get()))
    {
        showPresetProblem (juce::translate ("Preset not loaded"),
                           juce::translate ("The file is no preset of this plug-in:") + "\n" + file.getFullPathName());
        return;
    }

    // The file name, not any name stored inside the preset, becomes the current preset name.
    applyPresetElement (*preset, file.getFileNameWithoutExtension());
}

void ProcessorUI::copySettingsToClipboard()
{
    if (auto* manager = getSettingsManager())
        juce::SystemClipboard::copyTextToClipboard (manager->createPresetXml (manager->getCurrentPresetName())->toString());
}

void ProcessorUI::pasteSettingsFromClipboard()
{
    if (getSettingsManager() == nullptr)
        return;

    // JUCE's X11 clipboard keeps the selection's bytes as they came, valid UTF-8
    // or not, so they pass the checked conversion before the parser walks them.
    const auto text = files::fromUtf8 (juce::SystemClipboard::getTextFromClipboard().toStdString());
    const auto preset = parsePresetXml (text);

    if (! acceptsPreset (preset.get()))
    {
        showPresetProblem (juce::translate ("Preset not loaded"),
                           juce::translate ("The clipboard holds no preset of this plug-in."));
        return;
    }

    // An empty name keeps the current preset name, since clipboard text has no file name to take
    // it from.
    applyPresetElement (*preset, {});
}

void ProcessorUI::applyPresetElement (const juce::XmlElement& preset, const juce::String& name)
{
    // Callers have already checked both the manager and the preset through acceptsPreset.
    auto* manager = getSettingsManager();

    // The step is recorded only for a preset that will apply, so a refused one
    // leaves undo as it was.
    manager->pushUndoState();

    // The name changes only when applyPresetXml reports success and a name was given.
    if (manager->applyPresetXml (preset) && name.isNotEmpty())
        manager->setCurrentPresetName (name);
}

bool ProcessorUI::acceptsPreset (const juce::XmlElement* preset) const
{
    // The null check must come first; the settings manager is assumed non-null because every
    // caller checked it.
    return preset != nullptr && getSettingsManager()->isAcceptedPresetXml (*preset);
}

void ProcessorUI::launchFileChooser (const juce::String& title, int chooserFlags, std::function<void (const juce::File&)> handler)
{
    // A cancelled chooser gives no file; the handler would ask again.
    auto onChosen = [editor = juce::Component::SafePointer<ProcessorUI> (this), handler = std::move (handler)] (const juce::File& chosen) {
        // A cancelled chooser yields an empty File; without this check the export and import
        // handlers would open the chooser again.
        if (editor != nullptr && chosen != juce::File())
            handler (chosen);
    };

    // Only the framework's own box is drawn by the theme and follows the editor's
    // scale; a desktop's native dialog looks and scales as the desktop does.
    if (juce::FileChooser::isPlatformDialogAvailable())
        launchNativeFileChooser (title, chooserFlags, std::move (onChosen));
    else
        launchPresetFileDialog (title, chooserFlags, std::move (onChosen));
}

void ProcessorUI::launchNativeFileChooser (const juce::String& title, int chooserFlags, std::function<void (const juce::File&)> onClose)
{
    // The chooser is kept in a member because launchAsync needs it to live until it closes; it
    // starts in the user preset folder and shows only .xml files, with the last argument asking
    // for the desktop's own dialog.
    fileChooser = std::make_unique<juce::FileChooser> (title, getSettingsManager()->getUserPresetFolder(), "*.xml", true);
    // canSelectFiles is added here so callers pass only the save or open mode and their own extra
    // flags.
    fileChooser->launchAsync (chooserFlags | juce::FileBrowserComponent::canSelectFiles,
                              [onClose = std::move (onClose)] (const juce::FileChooser& chooser) { onClose (chooser.getResult()); });
}

void ProcessorUI::launchPresetFileDialog (const juce::String& title, int chooserFlags, std::function<void (const juce::File&)> onClose)
{
    // The SafePointer turns to null once the dialog deletes itself, which is what
    // getPresetFileDialog reports.
    presetFileDialog = gui::PresetFileDialog::show (title, getSettingsManager()->getUserPresetFolder(), chooserFlags, *this,
                                                    std::move (onClose));
}

void ProcessorUI::showPresetProblem (const juce::String& title, const juce::String& message)
{
    // No callback is given: the message only informs, and nothing waits for the OK.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton (juce::translate ("OK"))
                                      .withAssociatedComponent (this),
                                  nullptr);
}

} // namespace rimo::audio
