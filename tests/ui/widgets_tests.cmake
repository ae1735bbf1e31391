# Tests of the widget and canvas layer.
