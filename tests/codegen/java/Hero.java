// Stand-in for the game's hero: the members the generated level class uses.
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.game.Sprite;

/** The player's character, reduced to fields and empty moves. */
public class Hero {
    Sprite priz;
    Sprite bond;
    int bx, by, fonx, fony, peremfonx, peremfony;

    public Hero() {}

    void init() {
        bx = 20;
        by = 30;
        priz = new Sprite(null);
        bond = new Sprite(null);
    }

    void run1(int x, int y) {}
    void paint0(Graphics g, int width, int height) {}
    void keyPressed(int keyCode) {}
    void keyReleased(int keyCode) {}
}
