// Stand-in for the MIDP layer manager: an ordered list of layers.
package javax.microedition.lcdui.game;

import java.util.ArrayList;
import javax.microedition.lcdui.Graphics;

/** Layers in drawing order, the first appended on top. */
public class LayerManager {
    private final ArrayList<Layer> layers = new ArrayList<Layer>();

    public void append(Layer l) {
        if (l == null)
            throw new NullPointerException("layer");
        layers.remove(l);
        layers.add(l);
    }

    public Layer getLayerAt(int index) { return layers.get(index); }
    public int getSize() { return layers.size(); }
    public void paint(Graphics g, int x, int y) {}
}
