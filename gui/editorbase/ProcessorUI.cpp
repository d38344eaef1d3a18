/*
 * Base editor that ties a processor to its window. It holds the editor's own properties: size,
 * tooltips, language and scaling. `propertyChanged` dispatches them, and it forwards ids from
 * `firstProcessorPropertyId` up to the processor. Parameter, state and format notifications only
 * mark `PendingChanges` and request a refresh. `RefreshDriver` then takes the marks on the message
 * thread, either from an async update posted there or from its polling timer. The first layout
 * fixes the minimum and restore size. A preferences page, built from this editor's representations
 * and the settings manager's, is embedded below the header. Controls are matched to parameters by
 * component name.
 */
#include "gui/editorbase/ProcessorUI.h"

#include "framework/presets/ProcessorSettingsManager.h"
#include "framework/representations/HeaderRepresentation.h"
#include "framework/representations/MultipleChoiceRepresentation.h"
#include "framework/values/GlobalProperties.h"
#include "framework/values/Utf8.h"
#include "gui/properties/PropertyEditor.h"
#include "gui/themes/BaseTheme.h"

#include <cmath>

namespace rimo::audio
{

namespace
{
    // Side of the square resize corner in the bottom-right, in pixels.
    constexpr int resizeCornerSize = 16;

    // The property's int, or fallback when it holds none.
    int intOr (const Variant& value, int fallback)
    {
        // Any other content, a bool or an empty value say, yields `fallback`.
        return value.is<std::int32_t>() ? value.get<std::int32_t>() : fallback;
    }
} // namespace

ProcessorUI::ProcessorUI (BaseAudioProcessor* editedProcessor)
    : processor (editedProcessor),
      pendingChanges (editedProcessor->getNumParameters())
{
    setName (files::fromUtf8 (processor->getName()));
    addAndMakeVisible (resizeCorner);

    // Defaults fill only properties that hold nothing yet, so a value already present is kept.
    const std::pair<std::int32_t, Variant> defaults[] = {
        { widthPropertyId, Variant (std::int32_t { 0 }) },
        { heightPropertyId, Variant (std::int32_t { 0 }) },
        { enableTooltipsPropertyId, Variant (true) },
        { uiScalingPropertyId, Variant (std::int32_t { defaultUiScalingPercent }) }
    };

    for (const auto& [id, value] : defaults)
        if (getVariant (id).isEmpty())
            setProperty (id, value, false);

    // Mirrors the running language, so `applyLanguage` acts only when the user picks a different
    // one.
    setProperty (languagePropertyId, localization::getCurrentLanguage());
    processor->addListener (&notifications);

    // The order here is the order of the choices on the preferences page.
    offeredLanguages = { localization::Language::English, localization::Language::German,
                         localization::Language::French, localization::Language::Spanish,
                         localization::Language::Italian, localization::Language::Japanese };
    // The grip listener's double-click brings the editor back to its first size.
    resizeCorner.addMouseListener (&resizeGripListener, false);
}

ProcessorUI::~ProcessorUI()
{
    // Its handler hears no file then, and finds the editor gone.
    delete presetFileDialog.getComponent();
    // The page was built with this editor handed to it, so it is destroyed while the editor is
    // still whole.
    preferencesEditor.reset();
    processor->removeListener (&notifications);
    resizeCorner.removeMouseListener (&resizeGripListener);
}

void ProcessorUI::parameterValueChanged (std::int32_t, float)
{
    // Any parameter change refreshes from the whole processor; index and value are unused here.
    updateFromProcessor();
}

void ProcessorUI::getPropertyRepresentations (std::vector<std::shared_ptr<BasePropertyRepresentation>>& representations)
{
    representations.push_back (std::make_shared<HeaderRepresentation> (juce::translate ("User Interface Settings").toStdString()));

    std::vector<std::pair<std::string, localization::Language>> languages;

    for (const auto language : offeredLanguages)
        languages.emplace_back (localization::getLanguageName (language), language);

    representations.push_back (std::make_shared<MultipleChoiceRepresentation<localization::Language>> (
        languagePropertyId, juce::translate ("UI language").toStdString(), languages));

    // The tooltip choice appears only when `tooltipOptionOffered` is set; the language choice
    // always does.
    if (tooltipOptionOffered)
        representations.push_back (std::make_shared<MultipleChoiceRepresentation<bool>> (
            enableTooltipsPropertyId, juce::translate ("Show tooltips").toStdString(),
            std::vector<std::pair<std::string, bool>> { { localization::translate ("No"), false },
                                                        { localization::translate ("Yes"), true } }));
}

void ProcessorUI::getPersistentProperties (std::vector<std::pair<std::string, std::int32_t>>& properties)
{
    // A fixed-size editor does not save width and height, so a stored size never resizes it.
    if (resizable)
    {
        properties.emplace_back ("Width", widthPropertyId);
        properties.emplace_back ("Height", heightPropertyId);
    }

    properties.emplace_back ("EnableTooltips", enableTooltipsPropertyId);
    properties.emplace_back ("UIScaling", uiScalingPropertyId);
}

std::int32_t ProcessorUI::getControlParameterIndex (juce::Component* control)
{
    if (control == nullptr)
        return -1;

    // Linear search by name: the first parameter with the control's name wins; -1 for a null
    // control or no match.
    const auto name = control->getName().toStdString();

    for (std::int32_t i = 0; i < processor->getNumParameters(); ++i)
        if (processor->getParameterInfo (i).name == name)
            return i;

    return -1;
}

void ProcessorUI::setControlHighlight (std::int32_t index, bool highlighted, juce::Colour colour)
{
    const auto name = files::fromUtf8 (processor->getParameterInfo (index).name);

    // Every child with the name is changed, not only the first.
    for (auto* child : getChildren())
        if (child->getName() == name)
            highlightChild (*child, highlighted, colour);
}

void ProcessorUI::paintBackground (juce::Graphics& g, int width, int height)
{
    // Only a `gui::BaseTheme` look draws a background; under any other look this draws nothing.
    if (auto* theme = dynamic_cast<gui::BaseTheme*> (&getLookAndFeel()))
        theme->drawBackground (g, width, height);
}

void ProcessorUI::resized()
{
    // The first layout fixes the minimum and the restore size. Example: first shown at 600 x 400,
    // the editor cannot shrink below that, and a double-click on the corner returns it to that
    // size. The maximum is raised only if it was smaller.
    if (! minimumSizeFixed)
    {
        constrainer.setMinimumSize (getWidth(), getHeight());
        constrainer.setMaximumSize (std::max (constrainer.getMaximumWidth(), getWidth()),
                                    std::max (constrainer.getMaximumHeight(), getHeight()));
        restoreWidth = getWidth();
        restoreHeight = getHeight();
        minimumSizeFixed = true;
    }

    layOutPreferences();
    // The stored size follows every layout, so it holds the last size the user dragged to.
    setProperty (widthPropertyId, std::int32_t { getWidth() }, false);
    setProperty (heightPropertyId, std::int32_t { getHeight() }, false);
    resizeCorner.setBounds (getWidth() - resizeCornerSize, getHeight() - resizeCornerSize, resizeCornerSize, resizeCornerSize);
}

void ProcessorUI::propertyChanged (std::int32_t id, const Variant& value)
{
    switch (id)
    {
        case widthPropertyId:
        case heightPropertyId: applySizeProperty (id, value); break;
        case enableTooltipsPropertyId: applyTooltips (value.is<bool>() && value.get<bool>()); break;
        case languagePropertyId: applyLanguage (value); break;
        case uiScalingPropertyId: applyUiScalingProperty (value); break;
        default:
            // Ids below `firstProcessorPropertyId` that no case names are ignored.
            if (id >= firstProcessorPropertyId)
                processor->setProperty (id, value, true);
            break;
    }
}

void ProcessorUI::parameterChanged (std::int32_t index, float value, const void* sender)
{
    // A change the editor made itself is not echoed back into a refresh.
    if (sender == this)
        return;

    // Lock-free mark, so this may run on the audio thread. The refresh request then posts nothing
    // there, and the timer picks the mark up.
    pendingChanges.markParameter (index, value);
    refreshDriver.requestRefresh();
}

void ProcessorUI::stateLoaded()
{
    // A state load may change every parameter and property, so the whole editor is refreshed once
    // rather than parameter by parameter.
    pendingChanges.markEverything();
    refreshDriver.requestRefresh();
}

void ProcessorUI::signalFormatChanged (const SignalFormat&, const SignalFormat&)
{
    pendingChanges.markEverything();
    refreshDriver.requestRefresh();
}

void ProcessorUI::refreshFromPendingChanges()
{
    // When everything was marked, one `updateFromProcessor` covers all. Otherwise each marked
    // parameter calls `parameterValueChanged`, which here refreshes the whole editor again for
    // every one of them.
    pendingChanges.take ([this] (std::int32_t index, float value) { parameterValueChanged (index, value); },
                         [this] { updateFromProcessor(); });
}

ProcessorUI::RefreshDriver::RefreshDriver (ProcessorUI& editorToRefresh)
    : editor (editorToRefresh)
{
    // Polls for the editor's whole life. When nothing is pending, `take` returns at once.
    startTimer (refreshIntervalMs);
}

ProcessorUI::RefreshDriver::~RefreshDriver()
{
    // Both are stopped, so neither path can call into a half-destroyed editor.
    stopTimer();
    cancelPendingUpdate();
}

// From any other thread the request does nothing; marks made there wait for the next timer tick,
// at most `refreshIntervalMs` later.
void ProcessorUI::RefreshDriver::requestRefresh()
{
    // Posting takes the message queue's lock and may allocate its storage: only
    // the message thread does it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
}

void ProcessorUI::RefreshDriver::handleAsyncUpdate()
{
    // When both the async update and the timer fire, the second `take` finds nothing pending and
    // returns.
    editor.refreshFromPendingChanges();
}

void ProcessorUI::RefreshDriver::timerCallback()
{
    editor.refreshFromPendingChanges();
}

void ProcessorUI::showPreferences()
{
    std::vector<std::shared_ptr<BasePropertyRepresentation>> representations;
    auto* manager = getSettingsManager();

    // A processor that is no settings manager gets no preferences page.
    if (manager == nullptr)
        return;

    getPropertyRepresentations (representations);
    manager->getPropertyRepresentations (representations);
    // Done before the page is filled, so its fields start from the processor's current values.
    // This happens even when the page is then not shown.
    setPreferencesProperties();

    if (representations.empty())
        return;

    if (preferencesEditor != nullptr)
    {
        // An existing page is cleared and refilled in place rather than rebuilt.
        preferencesEditor->clearElements();
    }
    else
    {
        // Built once, hidden until filled and shown below. Autosize is off because
        // `layOutPreferences` sizes it to the area below the header.
        preferencesEditor = std::make_unique<gui::PropertyEditor> (juce::translate ("Preferences"), this, gui::PropertyEditor::embedded);
        addChildComponent (*preferencesEditor);
        // Keeps the corner above the new page, so the editor stays resizable while preferences are
        // open.
        resizeCorner.toFront (false);
        preferencesEditor->disableAutoSize();
        layOutPreferences();
    }

    preferencesEditor->setRepresentations (representations);
    preferencesEditor->setVisible (true);
}

void ProcessorUI::setResizable (bool shouldBeResizable)
{
    resizable = shouldBeResizable;
    resizeCorner.setVisible (shouldBeResizable);
}

void ProcessorUI::applyUiScale (float scale)
{
    juce::Desktop::getInstance().setGlobalScaleFactor (scale);
    // Example: a scale of 1.25 is stored as 125 percent.
    setProperty (uiScalingPropertyId, static_cast<std::int32_t> (std::lround (scale * 100.0f)), true);

    // A one-pixel nudge makes the editor and its host window lay out again.
    const auto width = getWidth();
    setSize (width - 1, getHeight());
    setSize (width, getHeight());
}

ProcessorSettingsManager* ProcessorUI::getSettingsManager() const noexcept
{
    // Null when the processor is not a `ProcessorSettingsManager`.
    return dynamic_cast<ProcessorSettingsManager*> (processor);
}

void ProcessorUI::restoreSize()
{
    // Keeps the position and returns to the size of the first layout.
    setBounds (getX(), getY(), restoreWidth, restoreHeight);
}

void ProcessorUI::applySizeProperty (std::int32_t id, const Variant& value)
{
    const auto isWidth = id == widthPropertyId;

    if (resizable)
    {
        // A restored size larger than every screen would leave the corner unreachable.
        const auto desktop = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
        const auto current = isWidth ? getWidth() : getHeight();
        const auto minimum = isWidth ? constrainer.getMinimumWidth() : constrainer.getMinimumHeight();
        const auto available = isWidth ? desktop.getWidth() : desktop.getHeight();
        // Example: a stored width of 5000 on a 1920-pixel desktop with a 600 minimum gives 1920. A
        // stored 300 gives 600, and a value that is no int keeps the current width.
        const auto size = std::max (minimum, std::min (intOr (value, current), available));

        if (isWidth)
            setSize (size, getHeight());
        else
            setSize (getWidth(), size);
    }

    // The size may not have changed, so no layout wrote it back.
    setProperty (id, std::int32_t { isWidth ? getWidth() : getHeight() }, false);
}

void ProcessorUI::applyTooltips (bool enabled)
{
    // Reset first, so turning tooltips on twice still leaves one window, and turning them off
    // destroys it.
    tooltipWindow.reset();

    if (enabled)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this);
}

void ProcessorUI::applyLanguage (const Variant& value)
{
    // A value that is no `localization::Language` is ignored.
    if (! value.is<localization::Language>())
        return;

    const auto language = value.get<localization::Language>();

    if (language == localization::getCurrentLanguage())
        return;

    // The notice does not block and needs no answer. The new language is only saved globally, and
    // the running one stays until restart.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::InfoIcon)
                                      .withTitle (juce::translate ("Language changed"))
                                      .withMessage (juce::translate ("The language will be changed when you restart your host application."))
                                      .withButton (juce::translate ("OK"))
                                      .withAssociatedComponent (this),
                                  nullptr);
    getGlobalProperties().setProperty (globalProperty::uiLanguage, language);
}

void ProcessorUI::applyUiScalingProperty (const Variant& value)
{
    // Example: a percent outside the minimum and maximum, or a value that is no int, becomes
    // `defaultUiScalingPercent`. The corrected value is then written back below.
    auto percent = intOr (value, defaultUiScalingPercent);

    // A damaged settings file must not make the editor unusably small or large.
    if (percent < minimumUiScalingPercent || percent > maximumUiScalingPercent)
        percent = defaultUiScalingPercent;

    setProperty (uiScalingPropertyId, std::int32_t { percent }, false);
    // Example: 150 percent gives a global scale factor of 1.5.
    juce::Desktop::getInstance().setGlobalScaleFactor (static_cast<float> (percent) / 100.0f);
}

void ProcessorUI::layOutPreferences()
{
    // The page fills the area below the header; in an editor shorter than the header it gets zero
    // height rather than a negative one.
    if (preferencesEditor != nullptr)
        preferencesEditor->setBounds (0, headerHeight, getWidth(), std::max (0, getHeight() - headerHeight));
}

void ProcessorUI::setPreferencesProperties()
{
    // The page edits the processor's settings through this container: each starts
    // as the processor's value, and writing it goes back to the processor.
    std::vector<std::pair<std::string, std::int32_t>> persistent;
    // Reached from `showPreferences` only after its check that the settings manager exists.
    getSettingsManager()->getPersistentProperties (persistent);

    for (const auto& entry : persistent)
        setProperty (entry.second, processor->getVariant (entry.second), true);
}

void ProcessorUI::highlightChild (juce::Component& child, bool highlighted, juce::Colour colour)
{
    // Highlighted controls take the given colour. Otherwise the theme's colour for the id is used
    // when the theme sets one, else a fixed fallback.
    const auto colourFor = [&] (int colourId) {
        if (highlighted)
            return colour;

        auto& theme = getLookAndFeel();
        return theme.isColourSpecified (colourId) ? theme.findColour (colourId) : juce::Colour (0xff000000);
    };

    // Only sliders, toggle buttons and text buttons change; any other control keeps its colours.
    if (auto* slider = dynamic_cast<juce::Slider*> (&child))
    {
        slider->setColour (juce::Slider::rotarySliderFillColourId, colourFor (juce::Slider::rotarySliderFillColourId));
    }
    else if (auto* toggle = dynamic_cast<juce::ToggleButton*> (&child))
    {
        toggle->setColour (juce::ToggleButton::textColourId, colourFor (juce::ToggleButton::textColourId));
    }
    else if (auto* button = dynamic_cast<juce::TextButton*> (&child))
    {
        button->setColour (juce::TextButton::textColourOnId, colourFor (juce::TextButton::textColourOnId));
        button->setColour (juce::TextButton::textColourOffId, colourFor (juce::TextButton::textColourOffId));
    }
}

void ProcessorUI::ResizeGripMouseListener::mouseDoubleClick (const juce::MouseEvent&)
{
    // A double-click on the corner returns the editor to the size of its first layout.
    editor.restoreSize();
}

} // namespace rimo::audio
